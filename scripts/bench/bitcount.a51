; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; The bits set in the sixteen words i * 1357H + 2468H: 130.
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	R2,#68H			; v
	MOV	R3,#24H
	MOV	R4,#0			; total
	MOV	R5,#0
	MOV	R7,#16
word:	MOV	A,R2			; ones(v), counted in R6
	MOV	R0,A
	MOV	A,R3
	MOV	R1,A
	MOV	R6,#0
bits:	MOV	A,R0
	ORL	A,R1
	JZ	counted
	MOV	A,R0
	ANL	A,#1
	ADD	A,R6
	MOV	R6,A
	CLR	C			; v >>= 1
	MOV	A,R1
	RRC	A
	MOV	R1,A
	MOV	A,R0
	RRC	A
	MOV	R0,A
	SJMP	bits
counted: MOV	A,R6
	ADD	A,R4
	MOV	R4,A
	CLR	A
	ADDC	A,R5
	MOV	R5,A
	MOV	A,R2			; v += 1357H
	ADD	A,#57H
	MOV	R2,A
	MOV	A,R3
	ADDC	A,#13H
	MOV	R3,A
	DJNZ	R7,word
	MOV	DPL,R4
	MOV	DPH,R5
	RET
kernel_end:
	END
