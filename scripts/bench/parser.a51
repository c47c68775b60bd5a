; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; A table-driven parser of the sum 12+345-67+8 in code space: 298.
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#text
	MOV	R7,#0			; state
	MOV	R2,#0			; number
	MOV	R3,#0
	MOV	R4,#0			; total
	MOV	R5,#0
	MOV	R6,#1			; 1: the number is added, 0: subtracted
loop:	CLR	A
	MOVC	A,@A+DPTR
	MOV	R1,A			; the character
	CLR	C			; its class in R0
	SUBB	A,#'0'
	JC	notdig
	CJNE	A,#10,$+3
	JNC	notdig
	MOV	R0,#0
	SJMP	look
notdig:	MOV	A,R1
	MOV	R0,#1
	CJNE	A,#'+',nplus
	SJMP	look
nplus:	MOV	R0,#2
	CJNE	A,#'-',nminus
	SJMP	look
nminus:	MOV	R0,#3
look:	PUSH	DPL			; action[state][class]
	PUSH	DPH
	MOV	A,R7
	RL	A
	RL	A
	ADD	A,R0
	MOV	DPTR,#action
	MOVC	A,@A+DPTR
	POP	DPH
	POP	DPL
	JNZ	act1
	MOV	A,R1			; START
	CLR	C
	SUBB	A,#'0'
	MOV	R2,A
	MOV	R3,#0
	MOV	R7,#1
	SJMP	adv
act1:	CJNE	A,#1,act2
	MOV	A,R2			; DIGIT: number = number * 10 + digit
	MOV	B,#10
	MUL	AB
	MOV	R2,A
	MOV	A,B
	XCH	A,R3
	MOV	B,#10
	MUL	AB
	ADD	A,R3
	MOV	R3,A
	MOV	A,R1
	CLR	C
	SUBB	A,#'0'
	ADD	A,R2
	MOV	R2,A
	CLR	A
	ADDC	A,R3
	MOV	R3,A
	SJMP	adv
act2:	CJNE	A,#5,act3
	MOV	DPTR,#0FFFFH		; FAIL
	RET
act3:	MOV	R0,A			; PLUS, MINUS or DONE: total += sign * number
	MOV	A,R6
	JZ	minus
	MOV	A,R4
	ADD	A,R2
	MOV	R4,A
	MOV	A,R5
	ADDC	A,R3
	MOV	R5,A
	SJMP	signed
minus:	CLR	C
	MOV	A,R4
	SUBB	A,R2
	MOV	R4,A
	MOV	A,R5
	SUBB	A,R3
	MOV	R5,A
signed:	CJNE	R0,#4,more
	MOV	DPL,R4			; DONE
	MOV	DPH,R5
	RET
more:	MOV	R6,#1
	CJNE	R0,#2,isminus
	SJMP	state0
isminus: MOV	R6,#0
state0:	MOV	R7,#0
adv:	INC	DPTR
	JMP	loop
kernel_end:
text:	DB	'12+345-67+8',0
action:	DB	0,5,5,5			; before a number: digit, plus, minus, end
	DB	1,2,3,4			; inside a number
	END
