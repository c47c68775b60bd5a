; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; Bubble sort of sixteen bytes i * 73 + 41 in external data, then the sum
; of each byte times its place: 18178.
ARRAY	EQU	0			; 16 bytes of external data
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#ARRAY
	MOV	A,#41
	MOV	R7,#16
fill:	MOVX	@DPTR,A
	INC	DPTR
	ADD	A,#73
	DJNZ	R7,fill
	MOV	DPH,#0
	MOV	R6,#15			; i
pass:	MOV	R5,#0			; j
inner:	MOV	DPL,R5
	MOVX	A,@DPTR
	MOV	R2,A			; a[j]
	INC	DPTR
	MOVX	A,@DPTR
	MOV	R3,A			; a[j+1]
	CLR	C
	SUBB	A,R2
	JNC	keep			; a[j] <= a[j+1]
	MOV	A,R2
	MOVX	@DPTR,A
	MOV	DPL,R5
	MOV	A,R3
	MOVX	@DPTR,A
keep:	INC	R5
	MOV	A,R5
	CJNE	A,AR6,inner
	DJNZ	R6,pass
	MOV	R4,#0			; sum
	MOV	R5,#0
	MOV	R7,#0			; i
sum:	MOV	DPL,R7
	MOVX	A,@DPTR
	MOV	B,R7
	MUL	AB
	ADD	A,R4
	MOV	R4,A
	MOV	A,B
	ADDC	A,R5
	MOV	R5,A
	INC	R7
	CJNE	R7,#16,sum
	MOV	DPL,R4
	MOV	DPH,R5
	RET
kernel_end:
	END
