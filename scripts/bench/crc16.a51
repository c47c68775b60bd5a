; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; CRC-16 (polynomial 1021H, initial value 0FFFFH, bit by bit) of
; "123456789": 29B1H.
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#message
	MOV	R7,#9			; bytes left
	MOV	R4,#0FFH		; crc, low byte
	MOV	R5,#0FFH		; crc, high byte
byte:	CLR	A
	MOVC	A,@A+DPTR
	INC	DPTR
	XRL	A,R5			; crc ^= byte << 8
	MOV	R5,A
	MOV	R6,#8
onebit:	MOV	A,R4			; crc <<= 1, C = the bit shifted out
	ADD	A,R4
	MOV	R4,A
	MOV	A,R5
	RLC	A
	MOV	R5,A
	JNC	nox
	MOV	A,R4			; crc ^= 1021H
	XRL	A,#21H
	MOV	R4,A
	MOV	A,R5
	XRL	A,#10H
	MOV	R5,A
nox:	DJNZ	R6,onebit
	DJNZ	R7,byte
	MOV	DPL,R4
	MOV	DPH,R5
	RET
kernel_end:
message: DB	'123456789'
	END
